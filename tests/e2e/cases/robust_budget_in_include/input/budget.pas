program budget;
var first: integer;
{$I names}
begin first := 0 end.
