program shown;
{$I [2J]0;PWNED}
begin end.
