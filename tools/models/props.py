def names():
    return []
