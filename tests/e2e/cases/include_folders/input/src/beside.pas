Beside := 1;
