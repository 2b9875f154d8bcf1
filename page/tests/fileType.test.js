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
    ['.gz', '.gz', true],
    ['Makefile', 'Makefile', false],
    ['pdf', 'pdf', false],
    ['notes.', '.', false],
    ['photo.JPG', '.JPG', false],
    ['report.Pdf', '.Pdf', false],
    ['data.tar.GZ', '.GZ', false],
    ['photo.jpeg', '.jpeg', false],
    ['archive.gz.txt', '.txt', false],
    ['', '', false],
  ])('%j has extension %j (accepted: %s)', (name, extension, accepted) => {
    expect(extensionOf(name)).toBe(extension)
    expect(isAcceptedExtension(extensionOf(name))).toBe(accepted)
  })
})
