! A model without a parameter block
grCol 5
cut p[x(0), y(5)], p[x(5), y(5)]
