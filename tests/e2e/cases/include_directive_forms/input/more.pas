Extra = 4;
