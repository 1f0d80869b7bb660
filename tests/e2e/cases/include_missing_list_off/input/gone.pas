program Gone;
{$I nothere}
begin end.
