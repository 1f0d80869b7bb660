Never = 1;
