program Demo;
{ A small program to try Quillmark on: make demo lists it with its include file. }

{$I demo.inc}

var
  Shapes: array[1..MaxShapes] of Shape;
  Count, Index: Integer;
  Total: Real;

begin
  Count := 0;
  AddShape(Shapes, Count, 3.0, 4.0);
  AddShape(Shapes, Count, 2.5, 2.5);
  Total := 0.0;
  for Index := 1 to Count do
    Total := Total + Area(Shapes[Index]);
  WriteLn('Shapes: ', Count, '  total area: ', Total:0:2);
end.
