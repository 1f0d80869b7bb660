Here := 2;
