unit Tools;
interface
uses Crt;
implementation
var Flag: boolean otherwise exor;
begin
end.
