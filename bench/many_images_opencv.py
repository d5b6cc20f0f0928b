"""The job of the many-images benchmark done with OpenCV, for side-by-side
figures: each .im picture thresholded at 128, its contours found with the
hierarchy, and one line per contour of more than 20 pixels (area, length,
box) written to OUT/NAME.txt, over a process pool; with OUT "-" the lines
of all the images follow one another on standard output instead.

    python3 many_images_opencv.py WORKERS OUT IMAGE.im ...
"""
import multiprocessing
import os
import sys

import cv2
import numpy

HEADER_BYTES = 128   # the .im header before the 128 x 128 grey plane


def one_image(job):
    path, out = job
    plane = numpy.fromfile(path, dtype=numpy.uint8)[HEADER_BYTES:].reshape(128, 128)
    _, bright = cv2.threshold(plane, 127, 255, cv2.THRESH_BINARY)
    contours, _hierarchy = cv2.findContours(bright, cv2.RETR_CCOMP, cv2.CHAIN_APPROX_NONE)
    lines = []
    for contour in contours:
        area = cv2.contourArea(contour)
        if area > 20:
            x, y, w, h = cv2.boundingRect(contour)
            lines.append("%d %.1f %d %d %d %d\n" % (area, cv2.arcLength(contour, True), x, y, x + w - 1, y + h - 1))
    if out == "-":
        return "".join(lines)
    name = os.path.splitext(os.path.basename(path))[0]
    with open(os.path.join(out, name + ".txt"), "w") as f:
        f.writelines(lines)
    return ""


def main():
    workers, out, images = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    if out != "-":
        os.makedirs(out, exist_ok=True)
    jobs = [(path, out) for path in images]
    with multiprocessing.Pool(workers) as pool:
        texts = pool.map(one_image, jobs, chunksize=max(1, len(jobs) // (workers * 8)))
    sys.stdout.write("".join(texts))


if __name__ == "__main__":
    main()
