"""Generators of the game's sprites, sounds, music and animation graphs (standard library only)."""
