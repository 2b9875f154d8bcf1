(function(){const e=document.getElementById("app");if(!e)return;const t=document.createElement("p");t.textContent="指紋 fixture";e.appendChild(t)})();
