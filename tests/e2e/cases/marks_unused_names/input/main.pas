{ One unused type, one unused parameter, one unused local. }
type
  TCount = Integer;
  TUnused = Real;
  TPoint = record
    X, Y: TCount
  end;
var
  Total: TCount;
  Origin: TPoint;

procedure Add(Amount: TCount; Spare: Integer); forward;

procedure Add(Amount: TCount; Spare: Integer);
var
  Step, Idle: TCount;
begin
  Step := Amount;
  Total := Total + Step
end;

begin
  Total := 0;
  Origin.X := 1; Origin.Y := 2;
  Add(5, 0);
  WriteLn(Total)
end.
