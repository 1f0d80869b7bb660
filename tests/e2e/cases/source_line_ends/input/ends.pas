Lf;
CrLf;
Cr;EmptyNext;

last lineHidden;
