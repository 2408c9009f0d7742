// Defines one global int named x, which starts at zero because it has static storage.
int x;
