const
  Size = 10;
var
  Items: array[1..Size] of integer;
procedure Run;
begin end;
