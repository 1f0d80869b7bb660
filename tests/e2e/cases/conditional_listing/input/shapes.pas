unit Shapes;

{$I shapes.inc}

interface

type
  TShape = class
    Area: Double;
  end;

{$IFDEF WINDOWS}
  {$I windows.inc}
  procedure Paint(Dc: HDC);
{$ELSE}
  procedure Paint(Canvas: Pointer);
{$ENDIF}

{$IF FPC_FULLVERSION >= 30200}
const Limit = 1E5;     { one number, no name E5 }
{$ELSEIF defined(FPC)}
const Limit = 100;
{$ELSE}
const Limit = Old;
{$IFEND}

{$IFOPT R+}
var RangeChecked: Boolean;
{$ENDIF}

{$IF declared(TPoint)}
type TSpot = TPoint;
{$ELSE}
type TSpot = record X, Y: Integer; end;
{$ENDIF}

{$IFDEF DEBUG} procedure Trace; {$ELSE} procedure Quiet; {$ENDIF}

implementation
end.
