abc	x
abcdefgh	y
		z
ab	cd	ef
