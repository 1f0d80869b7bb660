NotThisOne := 3;
