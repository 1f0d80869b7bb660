program Names;
{$I inc\defs}
{$I sub.dir/plain}
{$I llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll}
end.
