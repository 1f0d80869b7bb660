program Printer;
end.
