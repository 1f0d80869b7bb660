program Forms;
{$I+} {$I-} (*$I+*)
{$IFDEF Debug}
{$ENDIF}
{$i defs.inc}
(*$I MORE*)
begin end.
