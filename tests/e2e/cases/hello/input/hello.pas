program Hello;
var Total, Count: integer;
begin
  Total := Total + Count; writeln(Total)
end.
