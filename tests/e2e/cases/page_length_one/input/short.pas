First;
Second;
