unit Tables;
{ Constants, typed constants and variables of a unit's interface. }

interface

const
  MaxRows = 100;
  Title = 'Tables';
  Origin: record X, Y: Integer end = (X: 0; Y: 0);
  Primes: array[1..4] of Integer = (2, 3, 5, 7);

var
  Rows, Columns: Integer;
  Cells: array[1..MaxRows] of Real;
  Flags: set of (Dirty, Sorted);
  Cursor: ^Integer;

implementation

end.
