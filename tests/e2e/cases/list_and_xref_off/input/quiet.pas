program Quiet;
end.
