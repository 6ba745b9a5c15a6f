"""A test case with a fresh folder for each test's files, removed with everything in it after
the test."""
import os
import tempfile
import unittest


class ScratchCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        """Writes the bytes to a file of that name in the folder and returns its path."""
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path
