// An empty program that a layer's library is linked into whole, with only
// the layers below it: a call from the layer to a higher one is left
// undefined and the build stops there.
int main() { return 0; }
