unit Shapes;
{ Types of every kind a unit's interface can declare without classes. }

interface

type
  TColor = (Red, Green, Blue);
  TColors = set of TColor;
  PShape = ^TShape;
  TKind = (Circle, Square);
  TShape = record
    Name: string[20];
    Color: TColor;
    Next: PShape;
    case Kind: TKind of
      Circle: (Radius: Real);
      Square: (Side, Diagonal: Real);
  end;
  TShapes = array[1..10] of TShape;
  TVisit = procedure(var Shape: TShape; Depth: Integer);
  TMeasure = function(const Shape: TShape): Real;
  TPoint = record
    X, Y: Integer
  end;
  TSmall = 1..9;

implementation

end.
