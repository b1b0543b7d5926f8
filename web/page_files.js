// Files in and out of the page: a file handed to the player, downloaded as
// the browser saves what a link with a download name points at; and a file
// a file manager drops anywhere onto the page.

export function downloadFile(bytes, fileName, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// dropped(file) for the first file of each drop of files onto the page.
export function listenForDrops(dropped) {
  const carriesFiles = (event) => !!event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  window.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file) dropped(file);
  });
}
