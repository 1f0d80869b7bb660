unit Routines;
{ Procedures and functions with every kind of parameter. }

interface

procedure Swap(var A, B: Integer);
function Largest(const Values: array of Integer): Integer;
procedure Fill(var Buffer; Count: Integer; Value: Byte);
function Apply(Step: Integer; Times: Integer): Integer;
procedure Report(Line: string; Level: Integer = 0);

implementation

procedure Swap(var A, B: Integer);
var
  Temp: Integer;
begin
  Temp := A;
  A := B;
  B := Temp
end;

function Largest(const Values: array of Integer): Integer;
var
  I: Integer;
begin
  Largest := Values[0];
  for I := 1 to High(Values) do
    if Values[I] > Largest then Largest := Values[I]
end;

procedure Fill(var Buffer; Count: Integer; Value: Byte);
begin
  FillChar(Buffer, Count, Value)
end;

function Apply(Step: Integer; Times: Integer): Integer;
begin
  Apply := Step * Times
end;

procedure Report(Line: string; Level: Integer);
begin
  if Level > 0 then WriteLn(Line)
end;

end.
