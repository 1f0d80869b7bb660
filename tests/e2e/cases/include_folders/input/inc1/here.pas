NeverEither := 2;
