program Map;
{$I shapes.inc}
var
  S: Shape;
{$I empty.inc}
begin
  S.Side := 2;
  WriteLn(Area(S))
end.
