{ the tail }
{$I other}
