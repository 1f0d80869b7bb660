program Nested;
end.
