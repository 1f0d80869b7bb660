program Folders;
{$I beside}
{$I here}
{$I first}
{$I second}
{$I nowhere}
begin end.
