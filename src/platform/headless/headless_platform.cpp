// Headless backend of the platform layer.
