Second := 4;
