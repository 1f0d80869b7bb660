program Last;
begin end.
{$I tail}