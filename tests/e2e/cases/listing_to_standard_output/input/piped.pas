program Piped;
end.
