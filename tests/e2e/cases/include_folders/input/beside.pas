Never := 1;
