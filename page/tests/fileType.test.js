import { describe, expect, it } from 'vitest'
import { extensionOf, isAcceptedExtension } from '../src/fileType.js'

describe('extension rule', () => {
  it.each([
    // name, extension, fingerprinted
    ['report.pdf', '.pdf', true],
    ['scan.ofd', '.ofd', true],
    ['letter.docx', '.docx', true],
    ['photo.jpg', '.jpg', true],
    ['backup.tar.gz', '.gz', true],
    ['archive.tar.zst', '.zst', true],
    ['bundle.7z', '.7z', true],
    ['image.png', '.png', true],
    ['photos.zip', '.zip', true],
    ['volume.part1.rar', '.rar', true],
    ['source.tar.bz2', '.bz2', true],
    ['logs.tar.xz', '.xz', true],
    ['.gz', '.gz', true],
    ['Makefile', 'Makefile', false],
    ['pdf', 'pdf', false],
    ['notes.', '.', false],
    ['photo.JPG', '.JPG', false],
    ['report.Pdf', '.Pdf', false],
    ['data.tar.GZ', '.GZ', false],
    ['photo.jpeg', '.jpeg', false],
    ['PHOTOS.ZIP', '.ZIP', false],
    ['source.tar', '.tar', false],
    ['letter.doc', '.doc', false],
    ['logs.tar.xz.part', '.part', false],
    ['archive.gz.txt', '.txt', false],
    ['', '', false],
  ])('%j has extension %j (accepted: %s)', (name, extension, accepted) => {
    expect(extensionOf(name)).toBe(extension)
    expect(isAcceptedExtension(extensionOf(name))).toBe(accepted)
  })
})
