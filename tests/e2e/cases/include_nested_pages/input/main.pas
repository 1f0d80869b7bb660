program Nested;
{$I outer.inc}
begin
  Run
end.
