// The build inlines each picture as an image/svg+xml data URI.
import uploadIcon from './assets/upload.svg'
import fileIcon from './assets/file.svg'
import removeIcon from './assets/remove.svg'

export { uploadIcon, fileIcon, removeIcon }
