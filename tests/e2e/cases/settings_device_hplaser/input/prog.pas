program Prog;
var Total, Count: integer;
begin
  Total := Total + Count
end.
