program opened;
var a: integer; (* never closed
b c } d
{ e } f *