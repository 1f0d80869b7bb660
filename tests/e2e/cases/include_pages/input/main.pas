program Main;
{$I defs}
begin
  Run
end.
