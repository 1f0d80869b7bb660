x1 := $1F; y := 1E5 + 2.5E3 + 12AB; c := #$0D;
s := 'Don''t' + '' + '''' + 'inWord';
(* a } b *) c2 { a *) b } c3 ( paren ) _ A_1
t := 'open string
still inside' ; afterString
WriteLn; WRITELN; writeln
last
