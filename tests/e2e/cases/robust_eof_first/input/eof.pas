program hidden;
begin end.
