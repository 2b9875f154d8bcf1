// The types that get a fingerprint, compared exactly (letter case included).
export const acceptedExtensions = [
  '.ofd', '.docx', '.jpg', '.png', '.zip', '.rar',
  '.bz2', '.gz', '.xz', '.zst', '.7z', '.pdf',
]

// From the last "." to the end; a name without any "." is its own extension.
export function extensionOf(fileName) {
  const dot = fileName.lastIndexOf('.')
  return dot === -1 ? fileName : fileName.slice(dot)
}

export function isAcceptedExtension(extension) {
  return acceptedExtensions.includes(extension)
}
