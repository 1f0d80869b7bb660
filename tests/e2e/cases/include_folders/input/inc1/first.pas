First := 3;
