program odd;
{$I odd.pas}
{$I sub.d}
{$I /dev/./null}
{$I gone}
begin end.
