begin
  { Count := 1 } 'Total' (* Sum *) $FF 1234;
END.
