program Prog;
begin end.
