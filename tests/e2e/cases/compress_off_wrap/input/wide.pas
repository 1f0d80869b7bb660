program Wide;
Total := Part0 + Part1 + Part2 + Part3 + Part4 + Part5 + Part6 + Part7 + Part8 + Part9 + Part0 + Part1 + Part2 + Part3 + Part4 + Part5 + Part6 + Part;
end.
