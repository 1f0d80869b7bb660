program quoted;
const s = 'it''s never closed;
var b: integer;